/* Created by Sarnaby: search data */
sarnabySearchData(`/odd%20%26%3C%22%25%23%E9%0A%3E/		
page.htm	Inside the odd directory	5m	11sr8s
`);
