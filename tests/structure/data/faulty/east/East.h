#pragma once
#include "west/West.h"
