"""A small window of another program from which a file can be dragged, as from a
file manager: press the left button on it and move away. Prints "ready" once it
shows, then "dropped" or "refused" when a drag ends. Its inside is MARK, by which
it is found on the screen where the compositor places it (Wayland).

    drag_source.py FILE X Y
"""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

MARK = (255, 0, 255)


def say(text):
    print(text, flush=True)


def main():
    path, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    uri = GLib.filename_to_uri(path)
    window = Gtk.Window(title="drag source")
    window.set_default_size(120, 80)
    window.move(x, y)
    style = Gtk.CssProvider()
    style.load_from_data(b"window.background { background: #%02x%02x%02x; }" % MARK)
    Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), style,
                                             Gtk.STYLE_PROVIDER_PRIORITY_USER)
    area = Gtk.EventBox()
    window.add(area)
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    area.drag_source_add_uri_targets()
    area.connect("drag-data-get", lambda w, ctx, data, info, time: data.set_uris([uri]))
    failed = []
    area.connect("drag-failed", lambda w, ctx, result: failed.append(result) or False)
    area.connect("drag-end", lambda w, ctx: say("refused" if failed else "dropped")
                 or failed.clear())
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda w, e: say("ready"))
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
