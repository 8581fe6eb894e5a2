#include <string>

#include "engine/render_internal.h"
