#!/usr/bin/env python3
"""The pointer and the screen of an X display, for scripts/soak: finds the program's 800x600
main window, clicks points of its screen area (the 640x480 that the welcome screen, the lobby,
the waiting room and the table fill), reads pixels and saves the screen as a PNG. It talks to
the X server through libX11 and the XTEST extension by ctypes, so nothing has to be compiled.

    soak_x11.py window              the main window's place "X Y"; exit 1 while it is not shown
    soak_x11.py click X Y           a left click at a point of the screen area
    soak_x11.py pixel X Y           the colour at a point of the screen area, as RRGGBB
    soak_x11.py digest X Y W H      a digest of a rectangle of the screen area
    soak_x11.py shot FILE.png       the whole screen
"""
import ctypes
import ctypes.util
import hashlib
import os
import struct
import sys
import zlib

WINDOW_SIZE = (800, 600)
# Where the main window puts its screens.
SCREEN_LEFT, SCREEN_TOP = 14, 60
IS_VIEWABLE = 2
INPUT_OUTPUT = 1
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFFFFFFFFFF


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    # Only the leading fields this helper reads; the image is always used through a pointer.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def load(name):
    path = ctypes.util.find_library(name) or "lib%s.so.6" % name
    return ctypes.CDLL(path)


x11 = load("X11")
xtst = load("Xtst")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                     ctypes.POINTER(XWindowAttributes)]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 4
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                      ctypes.c_ulong]


class Display:
    def __init__(self):
        self.handle = x11.XOpenDisplay(None)
        if not self.handle:
            sys.exit("soak_x11: cannot open the display (DISPLAY=%s)" %
                     os.environ.get("DISPLAY", ""))
        ints = [ctypes.c_int() for _ in range(4)]
        if not xtst.XTestQueryExtension(self.handle, *[ctypes.byref(i) for i in ints]):
            sys.exit("soak_x11: the display has no XTEST extension")
        self.root = x11.XDefaultRootWindow(self.handle)

    def attributes(self, window):
        a = XWindowAttributes()
        return a if x11.XGetWindowAttributes(self.handle, window, ctypes.byref(a)) else None

    def main_window(self):
        """The place of the mapped 800x600 top-level window (no window manager runs)."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x11.XQueryTree(self.handle, self.root, ctypes.byref(root), ctypes.byref(parent),
                              ctypes.byref(children), ctypes.byref(count)):
            return None
        found = None
        for i in range(count.value):
            a = self.attributes(children[i])
            if a and a.map_state == IS_VIEWABLE and a.c_class == INPUT_OUTPUT and \
                    (a.width, a.height) == WINDOW_SIZE:
                found = (a.x, a.y)
        if children:
            x11.XFree(children)
        return found

    def screen_point(self, x, y):
        place = self.main_window()
        if not place:
            sys.exit("soak_x11: the program's window is not shown")
        return place[0] + SCREEN_LEFT + x, place[1] + SCREEN_TOP + y

    def click(self, x, y):
        xtst.XTestFakeMotionEvent(self.handle, -1, x, y, 0)
        x11.XSync(self.handle, 0)
        xtst.XTestFakeButtonEvent(self.handle, 1, 1, 0)
        x11.XSync(self.handle, 0)
        xtst.XTestFakeButtonEvent(self.handle, 1, 0, 0)
        # Off every control, so that nothing stays lit under the pointer.
        xtst.XTestFakeMotionEvent(self.handle, -1, 0, 0, 0)
        x11.XSync(self.handle, 0)

    def grab(self, x, y, width, height):
        """Rows of (r, g, b) bytes of a rectangle of the screen."""
        image = x11.XGetImage(self.handle, self.root, x, y, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            sys.exit("soak_x11: cannot read the screen")
        im = image.contents
        if im.bits_per_pixel != 32 or im.byte_order != 0 or im.red_mask != 0xFF0000:
            sys.exit("soak_x11: only a 24-bit screen in 32-bit little-endian pixels is read")
        raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        rows = []
        for row in range(im.height):
            line = raw[row * im.bytes_per_line:row * im.bytes_per_line + 4 * im.width]
            rgb = bytearray(3 * im.width)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows.append(bytes(rgb))
        # XDestroyImage is a macro of Xutil.h: free the pixels, then the structure.
        x11.XFree(im.data)
        x11.XFree(image)
        return rows

    def screen_size(self):
        a = self.attributes(self.root)
        return a.width, a.height

    def close(self):
        x11.XCloseDisplay(self.handle)


def write_png(path, width, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + \
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)
    pixels = zlib.compress(b"".join(b"\0" + row for row in rows))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) +
                  chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    command, args = argv[1], argv[2:]
    display = Display()
    try:
        if command == "window":
            place = display.main_window()
            if not place:
                return 1
            print(*place)
        elif command == "click" and len(args) == 2:
            display.click(*display.screen_point(int(args[0]), int(args[1])))
        elif command == "pixel" and len(args) == 2:
            x, y = display.screen_point(int(args[0]), int(args[1]))
            print(display.grab(x, y, 1, 1)[0].hex().upper())
        elif command == "digest" and len(args) == 4:
            x, y = display.screen_point(int(args[0]), int(args[1]))
            rows = display.grab(x, y, int(args[2]), int(args[3]))
            print(hashlib.sha1(b"".join(rows)).hexdigest()[:16])
        elif command == "shot" and len(args) == 1:
            width, height = display.screen_size()
            write_png(args[0], width, display.grab(0, 0, width, height))
        else:
            sys.exit(__doc__)
    finally:
        display.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
