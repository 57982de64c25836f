/*
 * Installs an Xlib error handler that prints each error's code and request code to stderr and lets
 * the process go on.
 */
#include "XWindowHelpers.h"

#include <X11/Xlib.h>
#include <cstdio>

namespace velk::testhost
{
namespace
{
int logAndContinue (Display*, XErrorEvent* event)
{
    std::fprintf (stderr, "X error %d (request %d) ignored\n", (int) event->error_code, (int) event->request_code);
    return 0;
}
} // namespace

void installLenientXErrorHandler()
{
    XSetErrorHandler (&logAndContinue);
}
} // namespace velk::testhost
