/* Asks an X window to close the way a window manager does when the user
 * clicks its close button: a WM_DELETE_WINDOW message of the WM_PROTOCOLS
 * protocol. The window decides itself what to do with the request.
 *
 *   close_window <window id>
 *
 * Exit status 0 when the request was sent, 1 when the window does not take
 * it (no such window, or it does not speak the protocol), 2 on bad use. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int ignore_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: close_window <window id>\n");
        return 2;
    }
    char* end = NULL;
    const unsigned long id = strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || id == 0) {
        fprintf(stderr, "close_window: not a window id: %s\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "close_window: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    const Window window = (Window)id;
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);

    Atom* spoken = NULL;
    int count = 0;
    int takes_it = 0;
    if (XGetWMProtocols(display, window, &spoken, &count)) {
        for (int i = 0; i < count; ++i)
            if (spoken[i] == delete_window) takes_it = 1;
        XFree(spoken);
    }
    if (!takes_it) {
        fprintf(stderr, "close_window: window 0x%lx does not take WM_DELETE_WINDOW\n", id);
        XCloseDisplay(display);
        return 1;
    }

    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)delete_window;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
