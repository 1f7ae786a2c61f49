# Type hints of the module orlan (built from src/python/orlan_python.cpp).
import os
from typing import Any, Callable, Dict, Iterable, List, Mapping, Optional, Tuple, Union

Path = Union[str, "os.PathLike[str]"]
# A path, a networkx graph (nodes named by str()) or an iterable of pairs of names.
Network = Union[Path, Any, Iterable[Tuple[Any, Any]]]
# A node similarity file, or pairs: {(name1, name2): value}, a three-column table or triples.
Similarity = Union[Path, Mapping[Tuple[Any, Any], float], Any, Iterable[Tuple[Any, Any, float]]]

class Result:
    """The outcome of align(): the best alignment found and its statistics."""
    @property
    def mapping(self) -> Dict[str, str]: ...
    @property
    def stats(self) -> Dict[str, float]: ...
    @property
    def generations(self) -> int: ...
    @property
    def stop_reason(self) -> str: ...

def align(
    network1: Network,
    network2: Network,
    measure: str = "S3",
    *,
    population_size: int = 15000,
    generations: int = 2000,
    elite_fraction: float = 0.5,
    threads: Optional[int] = None,
    seed: Optional[int] = None,
    time_limit: Optional[float] = None,
    refine: Optional[float] = None,
    similarity: Optional[Similarity] = None,
    alpha: float = 0.5,
    initial: Optional[Path] = None,
    min_weight: Optional[float] = None,
    progress: Optional[Callable[[int, float], Optional[bool]]] = None,
) -> Result: ...

def evaluate(
    network1: Network,
    network2: Network,
    mapping: Union[Mapping[Any, Any], Path],
    measure: str = "S3",
    *,
    similarity: Optional[Similarity] = None,
    alpha: float = 0.5,
) -> Dict[str, float]: ...

def read_network(path: Path) -> Tuple[List[str], List[Tuple[str, str]]]: ...
