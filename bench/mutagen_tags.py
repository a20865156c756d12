#!/usr/bin/python3
"""The peer of the tag-filtered search (bench/file_search.cpp): walks a folder with os.walk, reads
every *.mp3 file's tags with mutagen (ID3v2 and ID3v1, and the MPEG stream's first frame, as
mutagen.mp3.MP3 does) and counts the files whose fields contain the given texts, letter case
aside, as the search window's filters do. Prints the count.

usage: mutagen_tags.py FOLDER ARTIST GENRE
"""
import os
import sys

from mutagen.mp3 import MP3


def text(tags, key):
    frame = tags.get(key) if tags is not None else None
    return " ".join(str(t) for t in frame.text) if frame is not None and hasattr(frame, "text") else ""


def main():
    folder, artist, genre = sys.argv[1], sys.argv[2].upper(), sys.argv[3].upper()
    count = 0
    for top, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if not name.lower().endswith(".mp3"):
                continue
            try:
                audio = MP3(os.path.join(top, name))
            except Exception:
                continue
            tags = audio.tags
            fields = [text(tags, k) for k in ("TIT2", "TALB", "TDRC")]  # read as the search reads them
            comments = tags.getall("COMM") if tags is not None else []
            fields.append(" ".join(str(t) for c in comments for t in c.text))
            genres = " ".join(tags["TCON"].genres) if tags is not None and "TCON" in tags else ""
            if artist in text(tags, "TPE1").upper() and genre in genres.upper():
                count += 1
    print(count)


if __name__ == "__main__":
    main()
