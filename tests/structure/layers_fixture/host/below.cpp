#include <report/result.h>
#include "engine/objects/uses_report.h"
#include "report/result.h"
