// A tiny shared object for the module loader's tests. PROBE_ORIGIN tells the copies apart.
extern "C" int probe_origin()
{
    return PROBE_ORIGIN;
}

extern "C" int probe_add(int a, int b)
{
    return a + b;
}
