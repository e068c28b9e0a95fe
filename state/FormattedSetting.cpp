#include "state/FormattedSetting.h"
