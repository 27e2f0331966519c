// A core helper that reaches up into a subsystem: the layer check must refuse it.
#include "apply/form.h"
#include "core/helper.h"
