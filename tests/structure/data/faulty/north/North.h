#pragma once
#include "east/East.h"
