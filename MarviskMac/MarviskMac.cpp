// Anchor of the application library; the areas live in the folders beside it.
namespace mvk {
const char *marviskMacLibraryName() { return "MarviskMac"; }
}
