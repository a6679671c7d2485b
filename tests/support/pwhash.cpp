// pwhash: reads a password from the standard input (one line) and prints
// the hash the programs keep in Uzyt.Pass, made by their own routine, for
// the test and demo users. The password is never an argument: arguments
// are visible to every user of the machine.
#include <iostream>
#include <string>

#include "app/db/password.h"

int main() {
  std::string password;
  if (!std::getline(std::cin, password)) {
    std::cerr << "pwhash: no password on the standard input\n";
    return 2;
  }
  std::optional<std::string> hash = krx::MakePasswordHash(password);
  if (!hash) {
    std::cerr << "pwhash: the password cannot be hashed\n";
    return 1;
  }
  std::cout << *hash << '\n';
  return 0;
}
