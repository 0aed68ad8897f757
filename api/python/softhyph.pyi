"""Soft hyphens for Russian text from softhyph's word list (libsofthyph).

The interface is pyphen's where the meaning is pyphen's; the module's functions use the built-in
list with the default settings.
"""

import os
from typing import Literal, Optional, Union, overload

__version__: str

class Error(Exception):
    """What the library refused or failed to do, with its message."""

_Path = Union[str, "os.PathLike[str]"]

class Hyphenator:
    """Hyphenation with a word list and the settings a typesetter expects.

    One Hyphenator may be used from many threads at once.
    """

    def __init__(
        self,
        *,
        dictionary: Optional[str] = None,
        unknown_words: Literal["leave", "patterns"] = "leave",
        min_before: int = 0,
        min_after: int = 0,
        capitals: Literal["auto", "leave", "hyphenate"] = "auto",
        capitalized: Literal["hyphenate", "leave"] = "hyphenate",
        left: Optional[int] = None,
        right: Optional[int] = None,
        soft_hyphen: Literal["entity", "char"] = "entity",
        jobs: int = 1,
    ) -> None: ...
    def positions(self, word: str) -> list[int]:
        """The character offsets before which `word` may be broken: [3, 6] for 'компьютер'."""
    def inserted(self, word: str, hyphen: str = "\u00ad") -> str:
        """`word` with `hyphen` at each position: 'ком-пью-тер' for ('компьютер', '-')."""
    def iterate(self, word: str) -> list[tuple[str, str]]:
        """Every cut of `word` as (start, rest), the longest start first."""
    def __call__(self, word: str) -> list[tuple[str, str]]: ...
    def wrap(self, word: str, width: int, hyphen: str = "-") -> Optional[tuple[str, str]]:
        """The longest start that with `hyphen` fits in `width` characters, and the rest."""
    def hyphenate(self, text: str) -> str:
        """The text with U+00AD at each break, as softhyph-cli hyphenates a text file."""
    @overload
    def hyphenate_html(self, html: str) -> str:
        """A page as str (taken as UTF-8) hyphenated in place, as softhyph-cli does a page."""
    @overload
    def hyphenate_html(self, html: bytes) -> bytes:
        """A page in its own encoding (UTF-8, UTF-16 with a mark, Windows-1251)."""
    def hyphenate_file(self, path: _Path, output: Optional[_Path] = None) -> None:
        """An HTML page, a .docx or an .odt hyphenated into `output`, or in place."""
    @property
    def dictionary(self) -> Optional[str]: ...
    @property
    def unknown_words(self) -> str: ...
    @property
    def min_before(self) -> int: ...
    @property
    def min_after(self) -> int: ...
    @property
    def left(self) -> int: ...
    @property
    def right(self) -> int: ...
    @property
    def capitals(self) -> str: ...
    @property
    def capitalized(self) -> str: ...
    @property
    def soft_hyphen(self) -> str: ...
    @property
    def jobs(self) -> int: ...

def positions(word: str) -> list[int]: ...
def inserted(word: str, hyphen: str = "\u00ad") -> str: ...
def hyphenate(text: str) -> str: ...
@overload
def hyphenate_html(html: str) -> str: ...
@overload
def hyphenate_html(html: bytes) -> bytes: ...
def hyphenate_file(path: _Path, output: Optional[_Path] = None) -> None: ...
