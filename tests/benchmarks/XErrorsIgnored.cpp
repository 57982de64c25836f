// Without a window manager some of JUCE's window property requests fail; Xlib's own handler
// would end the process. The window benchmark opens its editor with this handler in place.

#include <X11/Xlib.h>

namespace velk::test
{
namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void ignoreXErrors()
{
    XSetErrorHandler (&ignoreXError);
}
} // namespace velk::test
