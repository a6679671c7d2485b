/* Stands in for a client library that cannot work on this machine: its
   version call touches memory it does not own. Preloaded by the tests. */
const char *mysql_get_client_info(void) {
  volatile const char *volatile nowhere = 0;
  return (const char *)(long)*nowhere;
}
