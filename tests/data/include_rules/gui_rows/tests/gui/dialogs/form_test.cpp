#include "../app/helper.h"
#include "dialogs/form.h"
#include "helper_in_support.h"
