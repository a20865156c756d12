#pragma once
// The decoding of 8-bit text files lives with the platform's readers.
#include "formats/text_decode.h"
