#include "BuildConfiguration.h"

void ApplyConfiguration() {}
