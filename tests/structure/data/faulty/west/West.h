#pragma once
#include "north/core/Core.h"
