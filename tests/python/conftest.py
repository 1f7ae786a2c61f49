# SPDX-License-Identifier: MIT
"""What the module's tests share."""
import logging

import pytest


@pytest.fixture
def refusing_logger():
    """The logger orlan at INFO with a handler that raises "handler refused MESSAGE" for every
    record, removed after the test."""
    class Refusing(logging.Handler):
        def emit(self, record):
            raise RuntimeError("handler refused " + record.getMessage())

    logger = logging.getLogger("orlan")
    handler = Refusing()
    logger.addHandler(handler)
    logger.setLevel(logging.INFO)
    yield logger
    logger.removeHandler(handler)
    logger.setLevel(logging.NOTSET)
