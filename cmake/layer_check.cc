// Linked with one whole library and its declared dependencies: it builds only
// when that library calls nothing outside them.
int main() { return 0; }
