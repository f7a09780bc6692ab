"""Builds the extension zoverar._zoverar with the project's CMake, from the
source tree this folder stands in, for `pip install ./python`."""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
TREE = HERE.parent
# The release is the CMake project's, as for every other package of it.
VERSION = re.search(r"project\(zoverar VERSION ([0-9.]+)", (TREE / "CMakeLists.txt").read_text()).group(1)


class CMakeBuild(build_ext):
    """Configures the tree with the module alone (no tests, benchmarks or
    player), builds the target, and puts the extension where setuptools
    packs it."""

    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        jobs = os.environ.get("jobs", str(min(4, os.cpu_count() or 1)))
        subprocess.run(
            ["cmake", "-S", str(TREE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
             "-DZOVERAR_TESTS=OFF", "-DZOVERAR_BENCHMARKS=OFF", "-DZOVERAR_PYTHON=ON",
             f"-DPython_EXECUTABLE={sys.executable}"],
            check=True,
        )
        subprocess.run(["cmake", "--build", str(build), "--target", "zoverar_python", "-j", jobs], check=True)
        built = next((build / "python" / "zoverar").glob("_zoverar*.so"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(version=VERSION, ext_modules=[Extension("zoverar._zoverar", sources=[])], cmdclass={"build_ext": CMakeBuild})
