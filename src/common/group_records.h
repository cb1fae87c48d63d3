#pragma once
// Placeholder: the owning issue fills this header in.

#include "common/types.h"

struct GroupState {};
