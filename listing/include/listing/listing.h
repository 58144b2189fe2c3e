#pragma once

// Everything the window-free part of the program offers.
#include "listing/area_text.h"
#include "listing/errors.h"
#include "listing/format_number.h"
#include "listing/list_range.h"
#include "listing/listing_file.h"
#include "listing/memory_area.h"
#include "listing/number_run.h"
#include "listing/output_area.h"
#include "listing/parse_bound.h"
#include "listing/utf8.h"
