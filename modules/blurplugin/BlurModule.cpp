// The blur module's interface: one class, the blur effect.
#include "modules/blurplugin/BlurEffectC.h"
#include "modules/stock/StockEffectDescC.h"

GD_STOCK_EFFECT_MODULE(BlurEffectC, "blurplugin.so")
