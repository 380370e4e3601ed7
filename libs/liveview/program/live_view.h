#pragma once
// The live-view library: takes a window, a stream address and a size, and
// draws a device's live stream into the window. The program reaches it only
// through Lib(), so that page tests can put a recording fake in its place.
//
// Stream addresses, in one of two forms:
//   zeve://USER:PASSWORD@HOST:PORT/mode=real&idc=1&ids=N
//   zeve://USER@HOST:PORT/mode=real&idc=1&ids=N        (empty password)
// N is 1 for the main stream and 2 for the sub stream.

class QWidget;

namespace liveview {

// Results of the calls; ViewOpen's 0 means the device accepted the login and the stream.
enum Result : int {
  kOk = 0,
  kBadHandle = -1,        // no such view, or a null argument
  kBadAddress = 1,        // the stream address does not parse
  kCannotReach = 2,       // no connection to the device
  kLoginRefused = 3,      // wrong user or password, locked, busy, ...
  kStreamRefused = 4,     // logged in, but the device would not send this stream
  kNoAnswer = 5,          // the device stopped answering, or answered nonsense
  kNotOpened = 6,         // ViewStart without an opened stream
  kStillClosing = 7,      // a view closed just before still ends its decode: nothing opened, try again
};

class LiveViewLibrary {
 public:
  virtual ~LiveViewLibrary() = default;
  // Once per preview window, with the library's settings file name.
  virtual int ZODuruvInitialize(const char* configFile) = 0;
  // A view drawing into `window`; writes its handle (> 0) through `handle`.
  virtual int ZODuruvCreate(int* handle, QWidget* window, int a, int b, int c) = 0;
  // Stops drawing and receiving; the stream must be opened again to restart.
  virtual int ZODuruvViewStop(int handle, int channel) = 0;
  // Ends the view's connection; the window shows no picture.
  virtual int ZODuruvViewClose(int handle, int channel) = 0;
  // Connects, logs in and asks for the stream; blocks until the device answers
  // (at most a few seconds). A null address is refused.
  virtual int ZODuruvViewOpen(int handle, int channel, const char* address) = 0;
  // Starts receiving and drawing on the library's own threads.
  virtual int ZODuruvViewStart(int handle, int channel) = 0;
  // Pictures are drawn scaled to this many pixels.
  virtual int ZODuruvSetSize(int handle, int width, int height) = 0;
  // Ends every view.
  virtual int ZODuruvInvalidate() = 0;
};

// The library in use: the network one unless a test installed another.
LiveViewLibrary& Lib();
// Tests: installs a fake (not owned); nullptr restores the network library.
void SetLib(LiveViewLibrary* library);

}  // namespace liveview
