"""Reads a running application over AT-SPI, as a screen reader does; prints JSON.

Run in its own process by the harness: the AT-SPI library keeps its bus
connection for the life of a process, and a query that hangs can be killed
from outside.

  atspi_probe.py tree PID    the application's accessible tree, one list of nodes
  atspi_probe.py watch PID   one line per focus change and per menu shown, until killed
  atspi_probe.py press PID ROLE NAME   runs the press action of that node; prints true/false
  atspi_probe.py texts PID   asks every text node every question about its text, at every
                             offset and boundary; prints what each answered

A node is {"role", "name", "description", "states", "actions", "x", "y", "w", "h",
"depth"} in screen pixels, plus "text" for text fields. Popup menus are not in the tree (a screen
reader learns of them from events), hence "watch".
"""

import json
import sys

import pyatspi


def describe(node, depth=0):
    # The library caches what it was told, and Qt does not announce a menu
    # item's check mark changing: ask afresh.
    node.clear_cache()
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y, w, h = box.x, box.y, box.width, box.height
    except NotImplementedError:
        x, y, w, h = -1, -1, 0, 0
    out = {
        "role": node.getRoleName(),
        "name": node.name or "",
        "description": node.description or "",
        "states": sorted(pyatspi.stateToString(s) for s in node.getState().getStates()),
        "x": x, "y": y, "w": w, "h": h,
        "depth": depth,
    }
    try:
        action = node.queryAction()
        out["actions"] = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        out["actions"] = []
    if out["role"] == "text":
        try:
            out["text"] = node.queryText().getText(0, -1)
        except NotImplementedError:
            pass
    return out


def walk(node, depth, out):
    try:
        out.append(describe(node, depth))
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception as error:  # gone meanwhile, or too slow to answer: leave it out
        sys.stderr.write(f"left out a node: {error!r}\n")
        return
    for child in children:
        if child is not None:
            walk(child, depth + 1, out)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def tree(pid):
    out = []
    app = application(pid)
    if app is not None:
        walk(app, 0, out)
    json.dump(out, sys.stdout)


def press(pid, role, name):
    app = application(pid)
    node = app and pyatspi.findDescendant(
        app, lambda n: n.getRoleName() == role and n.name == name)
    done = False
    if node is not None:
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i).lower() == "press":
                done = bool(action.doAction(i))
    json.dump(done, sys.stdout)


BOUNDARIES = ["CHAR", "WORD_START", "WORD_END", "SENTENCE_START", "SENTENCE_END", "LINE_START",
              "LINE_END"]


def texts(pid):
    """For each node with a text: its name, its text, how many questions it answered, and
    each answer that failed or named another text than the one between its offsets."""
    out = []
    app = application(pid)
    nodes = pyatspi.findAllDescendants(app, lambda n: "Text" in pyatspi.listInterfaces(n)) \
        if app is not None else []
    for node in nodes:
        text = node.queryText()
        whole = text.getText(0, -1)
        record = {"name": node.name or "", "text": whole, "answered": 0, "wrong": []}
        questions = [(f"{ask}({offset}, {boundary})", getattr(text, ask), offset,
                      getattr(pyatspi, "TEXT_BOUNDARY_" + boundary))
                     for ask in ("getTextBeforeOffset", "getTextAtOffset", "getTextAfterOffset")
                     for boundary in BOUNDARIES for offset in range(-1, len(whole) + 2)]
        for name, ask, offset, boundary in questions:
            try:
                item, start, end = ask(offset, boundary)
            except Exception as error:
                record["wrong"].append(f"{name}: {error}")
                continue
            record["answered"] += 1
            if start >= 0 and item != whole[start:end]:
                record["wrong"].append(f"{name}: {item!r} at {start}-{end}")
        for offset in range(-1, len(whole) + 2):
            try:
                text.getCharacterAtOffset(offset)
                text.getAttributeRun(offset, False)
                record["answered"] += 2
            except Exception as error:
                record["wrong"].append(f"characters and attributes at {offset}: {error}")
        out.append(record)
    json.dump(out, sys.stdout)


def watch(pid):
    def emit(record):
        sys.stdout.write(json.dumps(record) + "\n")
        sys.stdout.flush()

    def on_event(event):
        source = event.source
        try:
            if source.get_process_id() != pid:
                return
            role = source.getRoleName()
            if event.type.startswith("object:state-changed:focused") and event.detail1:
                emit({"focus": describe(source)})
            elif event.type.startswith("object:state-changed:showing") and event.detail1 \
                    and "menu" in role:
                emit({"menu": [describe(source.getChildAtIndex(i))
                               for i in range(source.childCount)]})
            elif event.type.startswith("object:state-changed:showing") and event.detail1 \
                    and role == "notification":
                emit({"notification": {"name": source.name,
                                       "description": source.description}})
        except Exception as error:  # the object may be gone already
            emit({"error": repr(error)})

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused",
                                           "object:state-changed:showing")
    emit({"ready": True})
    pyatspi.Registry.start()


if __name__ == "__main__":
    {"tree": tree, "watch": watch, "press": press, "texts": texts}[sys.argv[1]](
        int(sys.argv[2]), *sys.argv[3:])
