"""Small X client for the tests of the window wait, on the display $DISPLAY, through libX11.

  x_windows.py churn PAUSE      makes, shows, names and destroys windows without end, one each
                                PAUSE seconds, as Wine does while it starts
  x_windows.py show NAME DELAY  after DELAY seconds shows one window named NAME until killed
"""
import ctypes
import ctypes.util
import sys
import time

xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                     ctypes.c_ulong]
for name in ("XMapWindow", "XDestroyWindow"):
    getattr(xlib, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


def open_display():
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("x_windows: cannot open the display")
    return display


def shown_window(display, name, x):
    window = xlib.XCreateSimpleWindow(display, xlib.XDefaultRootWindow(display), x, 0, 40, 30, 0,
                                      0, 0)
    xlib.XStoreName(display, window, name.encode())
    xlib.XMapWindow(display, window)
    return window


def churn(pause):
    display = open_display()
    alive = []
    count = 0
    while True:
        alive.append(shown_window(display, "passing window %d" % count, count % 900))
        count += 1
        if len(alive) > 20:
            xlib.XDestroyWindow(display, alive.pop(0))
        xlib.XSync(display, 0)
        time.sleep(pause)


def show(name, delay):
    time.sleep(delay)
    display = open_display()
    shown_window(display, name, 100)
    xlib.XSync(display, 0)
    while True:
        time.sleep(60)


if __name__ == "__main__":
    if sys.argv[1:2] == ["churn"] and len(sys.argv) == 3:
        churn(float(sys.argv[2]))
    elif sys.argv[1:2] == ["show"] and len(sys.argv) == 4:
        show(sys.argv[2], float(sys.argv[3]))
    else:
        sys.exit(__doc__)
