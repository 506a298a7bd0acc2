"""Where the office the build was configured for lives (its VEXLO_OFFICE_DIR setting)."""
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def office_dir():
    try:
        with open(os.path.join(ROOT, "build", "CMakeCache.txt"), encoding="utf-8") as cache:
            for line in cache:
                if line.startswith("VEXLO_OFFICE_DIR:"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return "/usr/lib/libreoffice"
