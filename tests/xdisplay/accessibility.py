"""The desktop accessibility bus for the X tests: a D-Bus session of the test's own with the
accessibility bus launched on it, and walks over what a program shows there."""
import subprocess

from xdisplay import wait_for


class SessionBus:
    """A D-Bus session bus of the test's own with the accessibility bus launched on it."""

    def __init__(self, env):
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        self.env = dict(env, DBUS_SESSION_BUS_ADDRESS=self.address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                         env=self.env, stderr=subprocess.DEVNULL)

    def close(self):
        for process in (self.launcher, self.daemon):
            process.terminate()
            process.wait()
        self.daemon.stdout.close()


def accessible_nodes(node, depth=0):
    """(node, depth) of the node and everything below it."""
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from accessible_nodes(child, depth + 1)


def accessible_tree(node):
    """(role, name, depth) of the node and everything below it."""
    return [(each.getRoleName(), each.name, depth) for each, depth in accessible_nodes(node)]


def application(pyatspi, pid):
    """The program's node on the accessibility bus, waited for; None when it never comes."""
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
