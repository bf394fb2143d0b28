#!/usr/bin/python3
"""The window as a screen reader reads it: the accessibility tree that GTK exports over AT-SPI.

Starts an X server, a private D-Bus session and the accessibility bus of its own, then the real
window with the virtual pedal unit preloaded (the pedal held at step 53), and reads the tree
through pyatspi as a screen reader does: names, roles, label relations, the curve plot's
description as the curve and the pedal change, and the calibration dialog. Every wait polls
the tree until a deadline; none waits for a fixed time.

    screen_reader_test.py <brk-midi-pedal> <libvirtual_pedal.so> [<preloaded runtime>...]
"""
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE_S = 30.0  # far beyond anything on a loaded machine: only a fault reaches it
POLL_S = 0.05

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAILED: " + message, flush=True)
    return condition


def wait_for(what, probe):
    """Polls probe() until it returns a true value, or fails with `what` at the deadline."""
    end = time.monotonic() + DEADLINE_S
    while True:
        try:
            value = probe()
        except Exception:  # the tree changes under the walk: try again
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        pump_events()
        time.sleep(POLL_S)


class Processes:
    """The helpers this test starts, each in a process group of its own, ended at exit."""

    def __init__(self):
        self.started = []

    def start(self, args, env, **options):
        process = subprocess.Popen(args, env=env, start_new_session=True, **options)
        self.started.append(process)
        return process

    def end_all(self):
        for process in reversed(self.started):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()


def start_x_server(processes, env):
    read_end, write_end = os.pipe()
    # -noreset: otherwise the server resets whenever its last client leaves (the bus launcher
    # does, once it has set its root-window property), and a client that connects meanwhile,
    # such as the registry the bus starts on demand, finds no display.
    processes.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
                     "-noreset"],
                    env, pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    end = time.monotonic() + DEADLINE_S
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, end - time.monotonic()))
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            raise AssertionError("the X server named no display")
        number += chunk
    os.close(read_end)
    return ":" + number.decode().strip()


def start_session_bus(processes, env):
    bus = processes.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env,
                          stdout=subprocess.PIPE)
    address = bus.stdout.readline().decode().strip()
    if not address:
        raise AssertionError("the session bus gave no address")
    return address


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def descendants(node):
    for child in children(node):
        if child is not None:
            yield child
            yield from descendants(child)


def find(root, role, name=None):
    for node in descendants(root):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def related(pyatspi, node, relation_type):
    return [relation.getTarget(i) for relation in node.getRelationSet()
            if relation.getRelationType() == relation_type for i in range(relation.getNTargets())]


def labelled_slider(pyatspi, root, label_text):
    """The slider a label of that text is for, or None."""
    label = find(root, pyatspi.ROLE_LABEL, label_text)
    targets = related(pyatspi, label, pyatspi.RELATION_LABEL_FOR) if label else []
    return targets[0] if targets and targets[0].getRole() == pyatspi.ROLE_SLIDER else None


def pump_events():
    """Lets the accessibility library deliver the events it has received."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def main():
    executable, virtual_pedal = sys.argv[1], sys.argv[2]
    preloaded = sys.argv[3:] + [virtual_pedal]  # a sanitizer's runtime must come first

    scratch = tempfile.mkdtemp(prefix="brk-screen-reader-")
    env = {key: value for key, value in os.environ.items()
           if key not in ("NO_AT_BRIDGE", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY")}
    for variable, folder in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_STATE_HOME", "state"),
                             ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                             ("XDG_RUNTIME_DIR", "runtime"), ("BRK_MIDI_PEDAL_LOCK_DIR", "locks")):
        # The locks too: the unit's and the instance's, apart from every other test's.
        os.makedirs(os.path.join(scratch, folder), mode=0o700)
        env[variable] = os.path.join(scratch, folder)
    env.update(LANG="C.UTF-8", GSETTINGS_BACKEND="memory")

    processes = Processes()
    try:
        env["DISPLAY"] = start_x_server(processes, env)
        env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(processes, env)
        processes.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env)
        os.environ.update(DISPLAY=env["DISPLAY"], DBUS_SESSION_BUS_ADDRESS=env["DBUS_SESSION_BUS_ADDRESS"])
        os.environ.pop("NO_AT_BRIDGE", None)
        import pyatspi  # only now: it joins the accessibility bus of this test's session
        # The window's bridge registers with the registry at start-up: it must be there first.
        wait_for("the accessibility registry", lambda: pyatspi.Registry.getDesktop(0) is not None)

        control = os.path.join(scratch, "pedal.control")
        window_env = dict(env, GTK_MODULES="gail:atk-bridge", LD_PRELOAD=":".join(preloaded),
                          BRK_VIRTUAL_PEDAL_POSITION="53", BRK_VIRTUAL_PEDAL_SWEEP_MS="0",
                          BRK_VIRTUAL_PEDAL_STORE="", BRK_VIRTUAL_PEDAL_CONTROL=control)
        window = processes.start([executable], window_env, stderr=subprocess.DEVNULL)
        read_tree(pyatspi, window, control, env)
    finally:
        processes.end_all()
        shutil.rmtree(scratch, ignore_errors=True)

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("every check passed")
    return 0


def read_tree(pyatspi, window, control, env):
    description_events = []

    def on_description(event):
        if event.source is not None and event.source.name == "Response curve":
            description_events.append(event.any_data)

    pyatspi.Registry.registerEventListener(on_description, "object:property-change:accessible-description")

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.get_process_id() == window.pid:
                return app
        return None

    app = wait_for("the window's application on the accessibility bus", application)
    frame = wait_for("the main window", lambda: find(app, pyatspi.ROLE_FRAME))
    # A slider is named by its label through a relation each way, which a screen reader reads.
    bending = wait_for('a slider labelled "Bending"', lambda: labelled_slider(pyatspi, frame, "Bending"))
    check([n.name for n in related(pyatspi, bending, pyatspi.RELATION_LABELLED_BY)] == ["Bending"],
          "the slider labelled by its label")

    # The plot, in words: the curve, and the pedal once the unit reports.
    plot = find(frame, pyatspi.ROLE_IMAGE, "Response curve")
    if not check(plot is not None, 'an image named "Response curve" (the curve plot)'):
        print_tree(pyatspi, frame)
        return
    straight = "Output rises from 0 at input 0 to 127 at input 127. Straight line."
    wait_for("the straight curve and the pedal at 53",
             lambda: plot.description == straight + " Pedal at 53, sending 53")
    print_tree(pyatspi, frame)

    # The parts a user meets that the toolkit leaves unnamed.
    spoken_roles = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
                    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_IMAGE, pyatspi.ROLE_STATUS_BAR, pyatspi.ROLE_CHECK_BOX)
    unnamed = [node.getRoleName() for node in descendants(frame) if node.getRole() in spoken_roles
               and not node.name and not related(pyatspi, node, pyatspi.RELATION_LABELLED_BY)]
    check(not unnamed, "controls with neither a name nor a label: %r" % unnamed)
    check(find(frame, pyatspi.ROLE_TEXT, "Log") is not None, 'a text named "Log" (the log pane)')
    tab = find(frame, pyatspi.ROLE_PAGE_TAB, "Pedal")
    check(tab is not None and [page.name for page in children(tab)] == ["Pedal"],
          'a page tab "Pedal" whose page, which takes the focus at times, is named as it')
    status = find(frame, pyatspi.ROLE_STATUS_BAR)
    check(status is not None and status.name.endswith("Brannick MIDI Pedal connected"),
          "a status bar that names the connected unit: %r" % (status.name if status else None))

    # The pedal moves: the position follows.
    with open(control, "a") as commands:
        commands.write("position 100\n")
    wait_for("the pedal at 100", lambda: plot.description == straight + " Pedal at 100, sending 100")

    # A slider moves, as a screen reader user's arrow keys move it: the curve's words follow,
    # and the unit, sent the new curve, reports the same pedal on it.
    bending.queryValue().currentValue = 160
    s_curve = "Output rises from 0 at input 2 to 127 at input 125. Gentle at both ends, steep in the middle."
    wait_for("the bent curve", lambda: plot.description.startswith(s_curve))
    wait_for("the pedal on the bent curve", lambda: plot.description == s_curve + " Pedal at 100, sending 109")

    # Only changes are told: the unit reported the same position some twenty times a second.
    pump_events()
    check(all(a != b for a, b in zip(description_events, description_events[1:])),
          "a description handed over twice in a row: %r" % description_events)

    # No more than a few a second: a slider swept through twenty settings, each its own words.
    sensor_min = labelled_slider(pyatspi, frame, "Sensor Min")
    before = len(description_events)
    started = time.monotonic()
    for setting in range(2, 42, 2):
        sensor_min.queryValue().currentValue = setting
    wait_for("the swept curve", lambda: plot.description.startswith("Output rises from 0 at input 21 to 127 at input 126."))
    elapsed = time.monotonic() - started
    pump_events()
    told = len(description_events) - before
    print("description changes: %d in all, %d for 20 settings in %.2f s" % (len(description_events), told, elapsed))
    check(told <= 4 * elapsed + 2, "%d descriptions in %.2f s" % (told, elapsed))

    read_calibration(pyatspi, app, frame, window, env)


def print_tree(pyatspi, root, depth=0):
    """With BRK_PRINT_TREE=1, the tree as a screen reader walks it (menus left out)."""
    if os.environ.get("BRK_PRINT_TREE") != "1" or root.getRole() in (pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_MENU):
        return
    line = "%s[%s] %r" % ("  " * depth, root.getRoleName(), root.name)
    if root.description:
        line += " description=%r" % root.description
    for relation in root.getRelationSet():
        targets = [relation.getTarget(i).name for i in range(relation.getNTargets())]
        line += " %s=%r" % (pyatspi.relationToString(relation.getRelationType()), targets)
    if "Value" in pyatspi.listInterfaces(root):
        line += " value=%g" % root.queryValue().currentValue
    print(line)
    for child in children(root):
        if child is not None:
            print_tree(pyatspi, child, depth + 1)


def read_calibration(pyatspi, app, frame, window, env):
    """Pedal > Calibrate... as a screen reader user opens and meets it: from the keyboard (a
    dialog opened through the accessibility bus itself would hold that bus up while it runs),
    the step, the live position as a progress bar with its value, and the step told again on
    the focused button as it changes."""
    def keys(*names):
        subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(names), env=env, check=True)

    def frame_window():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(window.pid), "--name", "^" + frame.name],
                               env=env, capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    subprocess.run(["xdotool", "windowfocus", wait_for("the window on the X server", frame_window)],
                   env=env, check=True)
    wait_for("the window active", lambda: frame.getState().contains(pyatspi.STATE_ACTIVE))
    calibrate = find(frame, pyatspi.ROLE_MENU_ITEM, "Calibrate...")
    if not check(calibrate is not None, 'a menu item "Calibrate..."'):
        return
    keys("alt+p")
    wait_for("the Pedal menu open", lambda: calibrate.getState().contains(pyatspi.STATE_SHOWING))
    keys("a")
    dialog = wait_for("the calibration dialog", lambda: find(app, pyatspi.ROLE_DIALOG, "Calibrate pedal"))
    bar = wait_for("a progress bar", lambda: find(dialog, pyatspi.ROLE_PROGRESS_BAR))
    check(bar.name == "Pedal position", 'the progress bar named "Pedal position", not %r' % bar.name)

    def bar_step():
        value = bar.queryValue()
        return (value.currentValue - value.minimumValue) / (value.maximumValue - value.minimumValue) * 127

    # The dialog has the unit send the raw pedal: the bar comes to the pedal's own step.
    wait_for("the bar at the pedal's step 100", lambda: abs(bar_step() - 100) < 0.5)
    print_tree(pyatspi, dialog)
    next_button = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Next")
    if check(next_button is not None, 'a "Next" button'):
        check(next_button.description.startswith("Step 1 of 4: Heel down."),
              "the focused button tells the step: %r" % next_button.description)
        check(next_button.getState().contains(pyatspi.STATE_FOCUSED), "Next has the focus")
        keys("Return")
        wait_for("step 2 told on the button", lambda: next_button.description.startswith("Step 2 of 4: Toe down."))
    keys("Escape")
    wait_for("the dialog closed", lambda: find(app, pyatspi.ROLE_DIALOG, "Calibrate pedal") is None)


if __name__ == "__main__":
    sys.exit(main())
