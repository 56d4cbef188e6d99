// SDL wakes its own event wait by sending an event to the window over a
// second X connection. When the window is closed just then, the server can
// take the window's destruction first and the event then goes to a window
// that is gone. That BadWindow error reaches Xlib's default handler, which
// ends the process with exit code 1 after the program itself ended well.
#pragma once

namespace host {

// Before SDL opens its X connections: an X error handler that lets events
// sent to windows that no longer exist pass, and hands every other error
// to the handler that was there before (Xlib's own ends the process).
// Calling it again changes nothing.
void IgnoreEventsSentToClosedWindows();

}  // namespace host
