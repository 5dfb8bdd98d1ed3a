// The plasma module's interface: one class, the plasma effect.
#include "modules/plasma/PlasmaEffectC.h"
#include "modules/stock/StockEffectDescC.h"

GD_STOCK_EFFECT_MODULE(PlasmaEffectC, "plasma.so")
