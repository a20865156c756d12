#!/usr/bin/python3
# Prints the entries Debian's totem-pl-parser (the GNOME playlist reader) reads from a playlist
# file, one local path (or the URI it gave, when it is not a local file) a line.
# Exit 3 when the reader is not installed.
import sys

try:
    import gi

    gi.require_version("TotemPlParser", "1.0")
    from gi.repository import Gio, TotemPlParser
except (ImportError, ValueError):
    sys.exit(3)

parser = TotemPlParser.Parser()
uris = []
parser.connect("entry-parsed", lambda _parser, uri, _metadata: uris.append(uri))
result = parser.parse(Gio.File.new_for_path(sys.argv[1]).get_uri(), False)
if result != TotemPlParser.ParserResult.SUCCESS:
    print("not read: " + result.value_nick, file=sys.stderr)
for uri in uris:
    print(Gio.File.new_for_uri(uri).get_path() or uri)
