#pragma once
#include "house/base/Base.h"
