#pragma once

// Account passwords in the local store: PBKDF2-HMAC-SHA256 with a random salt,
// as a self-describing text "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".

#include <string>

// The text to store for a password; "" when the random source or the hash fails.
std::string hashPassword(const std::string &password);
// Whether `password` matches the stored text; a text in the old form (the
// password as typed) is compared as it is. Constant time in the compared bytes.
bool verifyPassword(const std::string &password, const std::string &stored);
// Sets up the crypto library. Called before the exit handler that joins the
// workers is registered, so that handler runs before the library's own clean-up
// and each worker's crypto state is freed as the worker ends.
void initPasswordHashing();
