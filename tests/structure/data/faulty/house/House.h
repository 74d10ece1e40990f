#pragma once
#include "yard/Yard.h"
