#pragma once
// The header object at the start of an ASF file (WMA, WMV, ASF), checked before a tag reader is
// let at it. The tag library reads the description objects by the counts and lengths they hold,
// not by the object sizes, so a crafted header of a few bytes that claims 65,535 attributes
// keeps it busy for seconds; a header whose every object, attribute and text lies within its
// own object is read in time proportional to its size, so only such a header is read.
#include <QByteArray>

// The size the header object claims for itself (its first 24 bytes); 0 when `head` does not start
// with one.
qint64 asfHeaderSize(const QByteArray& head);

// True when `head` starts with a whole header object whose objects fill it exactly, in the number
// it gives, each description object (content description, extended content description, and the
// metadata and metadata library objects of the header extension) exactly filled by its texts and
// attributes, as the tag library will read them.
bool asfHeaderSound(const QByteArray& head);
