// What a source of Classes being edited is compiled with, precompiled
// (MC_EDIT_PCH in CMakeLists.txt): the standard headers and the platform and
// kit headers nearly every screen reads. Parsing them and instantiating what
// they instantiate is about a third of a screen's front end; with them
// precompiled, the one file that tools/dev-test.sh recompiles on each save
// skips that part. The batches, and every CI build, are compiled without it,
// so a source must still include what it uses (tools/compile-alone.sh).
//
// Adding a header here makes every edit-compile load it: only headers that
// most screens include belong here (the JSON type made the order detail
// screen slower, not faster: see docs/loop.md).
#pragma once

#include <algorithm>
#include <any>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/MCCommon.h"
#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UIViewController.h"
