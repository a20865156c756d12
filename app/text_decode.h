#pragma once
// The decoding of 8-bit text files lives with the platform's readers.
#include "platform/text_decode.h"
