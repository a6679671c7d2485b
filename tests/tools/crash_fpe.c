/* Stands in for a client library whose version call divides by zero. */
const char *mysql_get_client_info(void) {
  volatile int zero = 0;
  return (const char *)(long)(1 / zero);
}
