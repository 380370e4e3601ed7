// The shipped decoder process: no hook, no switch; see decoder_process.h.
#include "libs/liveview/confined/decoder_process.h"

int main(int argc, char** argv) { return liveview::RunDecoderProcess(argc, argv); }
