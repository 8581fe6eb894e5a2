#include "../report/result.h"
