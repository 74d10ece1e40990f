"""An Xvfb display of a test's own, with what the X tests do on it: xdotool, finding a
window by name, a window's place and size, a pixel of the screen."""
import os
import subprocess
import time

CONVERT = "/usr/bin/convert-im6.q16"
IMPORT = "/usr/bin/import"


def write_red_and_blue(folder):
    """The two solid 320 x 240 pictures the X tests show, folder/red.jpg and folder/blue.jpg,
    made by ImageMagick; their paths."""
    paths = []
    for name, colour in (("red", "#e01010"), ("blue", "#1010e0")):
        paths.append(f"{folder}/{name}.jpg")
        subprocess.run([CONVERT, "-size", "320x240", "xc:" + colour, "-quality", "95", paths[-1]], check=True)
    return paths


class XDisplay:
    def __init__(self, folder):
        """Starts the display; programs get folder's config, data and runtime folders."""
        self.folder = folder
        self.server, self.name = self._start()
        self.env = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=folder + "/config",
                        XDG_DATA_HOME=folder + "/data", XDG_RUNTIME_DIR=folder)
        self.env.pop("WAYLAND_DISPLAY", None)

    def _start(self):
        """A busy machine can be slow to answer, so the display is asked a few times
        and, when it never answers, started again. The last server's own words
        go into the error."""
        said = ""
        for attempt in range(8):
            log_path = os.path.join(self.folder, "xvfb.log")
            with open(log_path, "wb") as log:
                read, write = os.pipe()
                server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                           "-nolisten", "tcp"], pass_fds=[write], stderr=log)
            os.close(write)
            # Xvfb writes the number and then the newline in two writes; closing the
            # pipe before the newline kills the server ("Cannot write display number").
            number = b""
            while not number.endswith(b"\n"):
                chunk = os.read(read, 16)
                if not chunk:
                    break
                number += chunk
            number = number.decode().strip()
            os.close(read)
            if number:
                for _ in range(10):
                    if server.poll() is not None:
                        break
                    probe = subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=":" + number),
                                           capture_output=True, text=True)
                    if probe.returncode == 0 and server.poll() is None:
                        return server, ":" + number
                    said = probe.stderr
                    time.sleep(0.5)
            server.kill()
            server.wait()
            with open(log_path, errors="replace") as log:
                said = f"display :{number or '?'}: {said}\n{log.read()}"
            time.sleep(0.5 * (attempt + 1))
        raise RuntimeError("no X display could be started:\n" + said)

    def close(self):
        self.server.terminate()
        self.server.wait()

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True).stdout.split()

    def find_window(self, name, timeout=15):
        end = time.time() + timeout
        while time.time() < end:
            found = self.xdotool("search", "--onlyvisible", "--name", name)
            if found:
                return found[-1]
            time.sleep(0.2)
        return None

    def geometry(self, window):
        out = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True, text=True).stdout
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def pixel(self, x, y):
        return self.pixels(x, y, 1, 1)[0]

    def pixels(self, x, y, width, height):
        """The screen's pixels in that rectangle, row by row, as (r, g, b), from one shot."""
        shot = f"{self.folder}/shot.png"
        subprocess.run([IMPORT, "-display", self.name, "-window", "root", shot], check=True)
        out = subprocess.run([CONVERT, shot, "-crop", f"{width}x{height}+{x}+{y}", "+repage", "-depth", "8",
                              "txt:-"], capture_output=True, text=True, check=True).stdout
        found = {}
        for line in out.splitlines()[1:]:
            place, _, rest = line.partition(":")
            column, row = (int(v) for v in place.split(","))
            colour = rest.split("#")[1][:6]
            found[row, column] = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
        return [found[row, column] for row in range(height) for column in range(width)]
