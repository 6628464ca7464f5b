// Placeholder translation unit until the server lands.
namespace mvk::standin {
const char *standinName() { return "marvisk-standin"; }
}
