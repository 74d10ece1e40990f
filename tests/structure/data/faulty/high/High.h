#pragma once
#include "low/Low.h"
#include "Beside.h"
#include <vector>
