"""The desktop's accessibility bus for X tests: a D-Bus session of the test's own with the
accessibility bus launched on it (with an X display: `AccessibleDesktop`), a program's node
on it, walks of its tree, and the nodes a screen-reader user goes by: a role and a name, or
the label that names them."""
import os
import subprocess
import tempfile
import threading

from xdisplay import XDisplay, wait_for, wait_for_settled


class SessionBus:
    """A D-Bus session bus of the test's own with the accessibility bus launched on it, and
    its registry running, as on a desktop, before any program comes.

    A program's toolkit registers with the registry by calls that wait for its answer (Qt's
    does so before its window shows): a registry still being started on a busy machine, or a
    second launcher started by a program that asked for the accessibility bus before the
    first one had taken its name, holds every program that starts meanwhile."""

    def __init__(self, env):
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        self.env = dict(env, DBUS_SESSION_BUS_ADDRESS=self.address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                         env=self.env, stderr=subprocess.DEVNULL)
        try:
            self.accessibility_address = self._registry_answering()
        except BaseException:
            self.close()
            raise

    def _send(self, *args):
        """dbus-send with the arguments; its output, or None when the call failed."""
        run = subprocess.run(["dbus-send", "--print-reply=literal", *args], env=self.env, capture_output=True,
                             text=True)
        return run.stdout.strip() if run.returncode == 0 else None

    def _registry_answering(self):
        """Waits until the launcher holds its name (asked without starting another one) and
        the registry on the accessibility bus answers; the accessibility bus's address."""
        owned = wait_for(lambda: self._send("--session", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"),
                         lambda answer: answer == "boolean true")
        if owned != "boolean true":
            raise RuntimeError("the accessibility bus launcher did not start")
        address = wait_for(lambda: self._send("--session", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                              "org.a11y.Bus.GetAddress"))
        if not address:
            raise RuntimeError("the accessibility bus has no address")
        # The first call starts the registry; it answers once it runs.
        if wait_for(lambda: self._send(f"--bus={address}", "--dest=org.a11y.atspi.Registry",
                                       "/org/a11y/atspi/registry", "org.freedesktop.DBus.Peer.Ping"),
                    lambda answer: answer is not None) is None:
            raise RuntimeError("the accessibility registry does not answer")
        return address

    def close(self):
        for process in (self.launcher, self.daemon):
            process.terminate()
            process.wait()
        self.daemon.stdout.close()


class AccessibleDesktop:
    """An X display and a session bus with the accessibility bus, both the test's own, over
    a temporary folder that is the programs' home and temporary folder (env). The client
    library finds the bus when it is loaded, so pyatspi comes loaded as .pyatspi."""

    def __init__(self, prefix):
        self.work = tempfile.TemporaryDirectory(prefix=prefix)
        self.root = self.work.name
        self.screen = XDisplay(self.root)
        try:
            self.bus = SessionBus(dict(self.screen.env, HOME=self.root, TMPDIR=self.root))
        except BaseException:
            self.screen.close()
            self.work.cleanup()
            raise
        self.env = self.bus.env
        os.environ.update(DBUS_SESSION_BUS_ADDRESS=self.bus.address, DISPLAY=self.screen.name)
        import pyatspi
        self.pyatspi = pyatspi

    @classmethod
    def for_class(cls, test_class, prefix):
        """A desktop for the whole of a test class, closed at its end even when the rest of
        the class's set-up fails, so no display outlives the run; kept as test_class.desktop
        with its root, work, screen, bus and pyatspi beside it."""
        desktop = cls(prefix)
        test_class.addClassCleanup(desktop.close)
        test_class.desktop = desktop
        for name in ("root", "work", "screen", "bus", "pyatspi"):
            setattr(test_class, name, getattr(desktop, name))
        return desktop

    @property
    def offscreen(self):
        """The environment for the programs that prepare a test's files without a window."""
        return dict(self.env, QT_QPA_PLATFORM="offscreen")

    def save_show(self, builder, show, pictures, *options, movie=None):
        """The show root/show.trv of the pictures saved by the show builder with its options,
        and the movie it builds (root/show.swf unless named)."""
        subprocess.run([builder, "--save", f"{self.root}/{show}.trv", *pictures, *options,
                        "-o", movie or f"{self.root}/{show}.swf"], env=self.offscreen, check=True,
                       capture_output=True)

    def start(self, test, command, title=None, log=None):
        """The program started on this desktop for the test, its output in root/log.log (by
        default named by the program and the test), killed at the test's end: (process, its
        node on the bus, its window with a name matching title, when given); the test fails
        when either does not come."""
        program = os.path.basename(command[0])
        log = open(f"{self.root}/{log or program + '-' + test.id().rsplit('.', 1)[-1]}.log", "wb")
        process = subprocess.Popen(command, env=self.env, stdout=log, stderr=log)

        def stop():
            if process.poll() is None:
                process.kill()
                process.wait()
            log.close()

        test.addCleanup(stop)
        window = None
        if title is not None:
            window = self.screen.find_window(title, process.pid)
            test.assertIsNotNone(window, f"no window {title}")
        app = application(self.pyatspi, process.pid)
        test.assertIsNotNone(app, f"{program} is not on the accessibility bus")
        return process, app, window

    def close(self):
        self.bus.close()
        self.screen.close()
        self.work.cleanup()


def accessible_nodes(node, depth=0):
    """(node, depth) of the node and everything below it. A node can go away while it is
    read (a status text replaced, a tool tip closed): its children are then passed over."""
    yield node, depth
    try:
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return
    for child in children:
        if child is not None:
            yield from accessible_nodes(child, depth + 1)


def accessible_tree(node):
    """(role, name, depth) of the node and everything below it, but nodes gone while read."""
    tree = []
    for each, depth in accessible_nodes(node):
        try:
            tree.append((each.getRoleName(), each.name, depth))
        except Exception:
            pass
    return tree


def application(pyatspi, pid):
    """The node of the program with that process id on the bus, waited for; None when it
    never comes."""
    desktop = pyatspi.Registry.getDesktop(0)

    def find():
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        return None

    return wait_for(find)


def matching_nodes(top, where):
    """The nodes under top for which where(node) holds, now; nodes that go away while they
    are read are passed over."""
    found = []
    for each, _ in accessible_nodes(top):
        try:
            if where(each):
                found.append(each)
        except Exception:
            pass
    return found


def find_node(top, role=None, name=None, starts=None, where=None, timeout=None):
    """The first node under top with the role (any when None) and the name (or name start)
    for which where(node) holds, waited for (a timeout as wait_for's); None when none comes.
    Nodes that go away while they are read are passed over."""
    def find():
        for each, _ in accessible_nodes(top):
            try:
                if ((role is None or each.getRoleName() == role) and (name is None or each.name == name)
                        and (starts is None or each.name.startswith(starts)) and (where is None or where(each))):
                    return each
            except Exception:
                pass
        return None
    return wait_for(find, timeout=timeout)


def settled_focus(focused, before=None, timeout=None):
    """focused()'s answer (the controls with the keyboard focus) once it names exactly one
    control, another than before, alike on consecutive reads: the bus hears one control
    lose the focus and the next gain it as separate events, so a read between them finds
    both or neither. Its last answer when the focus never settles so."""
    return wait_for_settled(focused, lambda found: len(found) == 1 and found != before, timeout=timeout)


def labelled_by(node, label):
    """Whether a label of that text names the node, as a screen reader finds a list box's
    label (on this desktop a list box's own name is its chosen entry)."""
    import pyatspi
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            if any(relation.getTarget(i).name == label for i in range(relation.getNTargets())):
                return True
    return False


def press(node):
    """The node's first action (a button's press, a menu item's choice). The program answers
    once the action is done, and the bus waits for that answer well under a second: on a
    loaded machine the answer can come later, so a missing one is no failure. What the action
    does is waited for by the caller, by its condition."""
    try:
        node.queryAction().doAction(0)
    except Exception as error:
        if "Did not receive a reply" not in str(error):
            raise


def press_in_background(node):
    """Presses the node from a thread of its own, which it returns: an action that opens a
    modal dialog answers only when the dialog closes."""
    def press_waiting():
        try:
            press(node)
        except Exception:
            pass  # no answer within the bus's time-out: the dialog was still open
    thread = threading.Thread(target=press_waiting, daemon=True)
    thread.start()
    return thread
