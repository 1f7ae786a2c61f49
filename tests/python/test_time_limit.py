# SPDX-License-Identifier: MIT
"""time_limit= and refine= as --time-limit and --refine take them: refine=0 is no refinement
(the share a time limit alone gives the refinement is launch_extras_finish's, tested in C++)."""
import os

import pytest

import orlan

SOURCE = os.environ.get("ORLAN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
NET1 = os.path.join(SOURCE, "examples", "network1.gw")
NET2 = os.path.join(SOURCE, "examples", "network2.sif")


@pytest.mark.parametrize("refine", [None, 0, 0.0, 0.05])
def test_a_time_limited_run_takes_every_refinement_and_none(refine):
    result = orlan.align(NET1, NET2, population_size=20, generations=2000000000, threads=1,
                         seed=1, time_limit=0.2, refine=refine)
    assert result.stop_reason == "time limit"
    assert len(result.mapping) == 500


@pytest.mark.parametrize("refine,shown", [(-1, "-1"), (float("nan"), "nan")])
def test_a_refinement_below_zero_or_not_a_number_is_refused(refine, shown):
    with pytest.raises(ValueError) as caught:
        orlan.align(NET1, NET2, population_size=20, generations=2, time_limit=1, refine=refine)
    assert str(caught.value) == ("refine must be a number of seconds (0: none), a share of "
                                 "time_limit such as '90%', or None, not " + shown)
