#!/usr/bin/python3
# Asks GNOME's thumbnail factory, as a file manager does, for the 256-pixel thumbnail of each file
# named after OUTDIR, and writes each picture it returns to OUTDIR/N.png (N counts the files from
# 0). Prints one line per file: "N ok WIDTH HEIGHT HAS_ALPHA", "N failed MESSAGE" or
# "N refused MIME". A call that does not return within 60 seconds ends this process.
# Usage: thumbnail_factory.py OUTDIR FILE...
import signal
import sys

import gi

gi.require_version("GnomeDesktop", "4.0")
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib, GnomeDesktop  # noqa: E402

out_dir = sys.argv[1]
factory = GnomeDesktop.DesktopThumbnailFactory.new(GnomeDesktop.DesktopThumbnailSize.LARGE)
for number, path in enumerate(sys.argv[2:]):
    file = Gio.File.new_for_path(path)
    info = file.query_info("standard::content-type,time::modified", Gio.FileQueryInfoFlags.NONE, None)
    mime = info.get_content_type()
    uri = file.get_uri()
    if not factory.can_thumbnail(uri, mime, info.get_attribute_uint64("time::modified")):
        print(number, "refused", mime, flush=True)
        continue
    signal.alarm(60)  # no handler: SIGALRM ends the process
    try:
        pixbuf = factory.generate_thumbnail(uri, mime, None)
    except GLib.Error as error:
        print(number, "failed", error.message, flush=True)
    else:
        pixbuf.savev(f"{out_dir}/{number}.png", "png", [], [])
        print(number, "ok", pixbuf.get_width(), pixbuf.get_height(), int(pixbuf.get_has_alpha()), flush=True)
    signal.alarm(0)
