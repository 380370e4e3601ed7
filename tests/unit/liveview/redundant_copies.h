#pragma once
// An independent encoder's stream with a redundant copy of every picture.
// x264 writes no redundant pictures, so its baseline stream is rewritten
// bit by bit: the sequence parameters are no longer constrained to main
// (which forbids redundant pictures), the picture parameters say
// redundant_pic_cnt is present, every slice says 0 in it, and after each
// picture's slices comes a copy of them that says 1. Read here apart from
// the program's own reader, so that the two cannot agree on a mistake.

#include <cstdint>
#include <vector>

namespace liveviewtest {

// Each frame an access unit of one frame picture of a baseline stream, as
// x264 writes it (no field pictures, picture order count type 0 or 2).
// Empty when a unit is not what this rewriting understands.
std::vector<std::vector<uint8_t>> WithRedundantCopies(const std::vector<std::vector<uint8_t>>& frames);

}  // namespace liveviewtest
