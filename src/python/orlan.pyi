# Type hints of the module orlan (built from src/python/orlan_python.cpp).
import os
from typing import Any, Callable, Dict, Hashable, Iterable, List, Mapping, Optional, Tuple, Union

Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
# A path, a networkx graph or an iterable of pairs of nodes (hashable objects, named by str()).
Network = Union[Path, Any, Iterable[Tuple[Hashable, Hashable]]]
# A node similarity file, or pairs: {(name1, name2): value}, a three-column table or triples.
Similarity = Union[Path, Mapping[Tuple[Any, Any], float], Any, Iterable[Tuple[Any, Any, float]]]

__version__: str

class Result:
    """The outcome of align() or evaluate(): an alignment and its statistics."""
    def __init__(self, mapping: Dict[Any, Any], stats: Dict[str, float], generations: int = 0,
                 stop_reason: str = "finished") -> None: ...
    @property
    def mapping(self) -> Dict[Any, Any]: ...
    @property
    def stats(self) -> Dict[str, float]: ...
    @property
    def generations(self) -> int: ...
    @property
    def stop_reason(self) -> str: ...
    def to_pandas(self) -> Any: ...
    def __eq__(self, other: object) -> bool: ...
    # Deprecated: the statistics read from the Result itself, as from the dict that evaluate()
    # returned before (a DeprecationWarning each time).
    def __getitem__(self, key: str) -> float: ...
    def get(self, key: str, default: Any = None) -> Any: ...
    def keys(self) -> Any: ...
    def values(self) -> Any: ...
    def items(self) -> Any: ...
    def __iter__(self) -> Any: ...
    def __len__(self) -> int: ...
    def __contains__(self, key: object) -> bool: ...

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
    refine: Union[None, float, str] = None,
    similarity: Optional[Similarity] = None,
    similarity_raw: bool = False,
    alpha: float = 0.5,
    initial: Optional[Path] = None,
    min_weight: Optional[float] = None,
    min_weight1: Optional[float] = None,
    min_weight2: Optional[float] = None,
    progress: Union[None, bool, Callable[[int, float], Optional[bool]]] = None,
    verbose: bool = False,
) -> Result: ...

def evaluate(
    network1: Network,
    network2: Network,
    mapping: Union[Mapping[Any, Any], Path],
    measure: str = "S3",
    *,
    similarity: Optional[Similarity] = None,
    similarity_raw: bool = False,
    alpha: float = 0.5,
    min_weight: Optional[float] = None,
    min_weight1: Optional[float] = None,
    min_weight2: Optional[float] = None,
    verbose: bool = False,
) -> Result: ...

def read_network(path: Path, *, verbose: bool = False) -> Tuple[List[str], List[Tuple[str, str]]]: ...
