// The Geometry values live in kit/image (images and media need them without the
// view layer); this header keeps kit/ui code reading them where it always did.
#pragma once

#include "kit/image/Geometry.h"
