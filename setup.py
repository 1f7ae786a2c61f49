# SPDX-License-Identifier: MIT
"""Builds the module orlan with CMake (the project's own build, the module target alone) for
the interpreter that runs this file; pyproject.toml declares the rest. CMake 3.25, a C++17
compiler, pkg-config and the core's libraries (igraph, libxml2, OpenSSL's libcrypto) come from
the system; none of the programs is configured, so neither Graphviz, FLTK, MPI nor the report
page's npm packages are needed."""
import os
import re
import shutil
import subprocess
import sys

import pybind11
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = os.path.dirname(os.path.abspath(__file__))


def project_version():
    """The version of CMakeLists.txt's project(), the one every tool reports."""
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(\S+ VERSION ([0-9.]+)", f.read()).group(1)


class CMakeBuild(build_ext):
    """Configures the computational core and the module alone (ORLAN_BUILD_TOOLS=OFF), builds
    the module's target and puts the module and its type hints where setuptools packs them."""

    def build_extension(self, ext):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        jobs = str(os.cpu_count() or 1)
        if hasattr(os, "sched_getaffinity"):
            jobs = str(len(os.sched_getaffinity(0)))
        subprocess.run(["cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                        "-DORLAN_BUILD_TOOLS=OFF", "-DORLAN_BUILD_PYTHON=ON",
                        "-DPython_EXECUTABLE=" + sys.executable,
                        "-Dpybind11_DIR=" + pybind11.get_cmake_dir()], check=True)
        subprocess.run(["cmake", "--build", build, "--target", "orlan_python", "-j", jobs],
                       check=True)
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        built = [name for name in os.listdir(build)
                 if name.startswith("orlan.") and name.endswith(".so")]
        shutil.copyfile(os.path.join(build, built[0]), target)
        shutil.copymode(os.path.join(build, built[0]), target)
        shutil.copyfile(os.path.join(SOURCE, "src", "python", "orlan.pyi"),
                        os.path.join(os.path.dirname(target), "orlan.pyi"))


# setuptools' own files go to build/pip, beside the project's builds, not into the tree.
PIP_BUILD = os.path.join("build", "pip")
os.makedirs(PIP_BUILD, exist_ok=True)
setup(version=project_version(), packages=[], py_modules=[],
      ext_modules=[Extension("orlan", sources=[])], cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": PIP_BUILD}, "egg_info": {"egg_base": PIP_BUILD}},
      zip_safe=False)
