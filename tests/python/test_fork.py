# SPDX-License-Identifier: MIT
"""orlan and os.fork: a child forked while another thread runs a job has a core of its own;
a child forked in a job's own callback ends at once instead of going on with the job."""
import os
import sys
import threading
import time

import orlan

SOURCE = os.environ.get("ORLAN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
EX = os.path.join(SOURCE, "examples")
NET1 = os.path.join(EX, "network1.gw")
NET2 = os.path.join(EX, "network2.sif")


def wait_child(pid, seconds=60):
    """The child's exit status, or None (the child killed) when it has not ended in time."""
    for _ in range(seconds * 100):
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status)
        time.sleep(0.01)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    return None


def small_job():
    return orlan.align(NET1, NET2, population_size=20, generations=2, seed=1, threads=1)


def test_a_child_forked_while_another_thread_runs_a_job_runs_its_own():
    inside = threading.Event()
    release = threading.Event()

    def progress(generation, best):
        inside.set()
        release.wait()
        return False

    job = threading.Thread(target=lambda: orlan.align(
        NET1, NET2, population_size=20, generations=1000, seed=1, threads=2,
        progress=progress))
    job.start()
    assert inside.wait(60)
    pid = os.fork()
    if pid == 0:
        try:
            status = 0 if small_job().generations == 2 else 3
        except BaseException:
            status = 4
        os._exit(status)
    status = wait_child(pid)
    release.set()
    job.join()
    assert status == 0
    assert small_job().generations == 2  # and the parent's core is free again


def test_a_child_forked_in_a_jobs_callback_ends_with_a_message():
    read, write = os.pipe()
    children = []

    def progress(generation, best):
        pid = os.fork()
        if pid == 0:
            os.dup2(write, 2)
            return True  # back into the job, in the child
        children.append(pid)
        return False

    small = orlan.align(NET1, NET2, population_size=20, generations=50, seed=1, threads=2,
                        progress=progress)
    assert small.stop_reason == "progress"
    os.close(write)
    assert len(children) == 1
    assert wait_child(children[0]) == 1
    with os.fdopen(read) as err:
        assert err.read() == "orlan: a process forked in a callback of a job cannot go on with it\n"
