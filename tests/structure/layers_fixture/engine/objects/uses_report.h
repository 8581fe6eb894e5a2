#pragma once
#include "report/result.h"
